module example.com/checknames

go 1.22
