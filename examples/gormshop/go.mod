module example.com/gormshop

go 1.22
