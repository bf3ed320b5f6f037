module example.com/xpkg

go 1.22

require gorm.io/gorm v1.31.2
