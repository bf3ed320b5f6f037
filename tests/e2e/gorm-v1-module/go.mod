module example.com/v1shop

go 1.22

require github.com/jinzhu/gorm v1.9.16
