module example.com/shop

go 1.22

require gorm.io/gorm v1.31.2

// A stand-in with the few names the code uses: no download, no go.sum.
replace gorm.io/gorm => ./gormstub
