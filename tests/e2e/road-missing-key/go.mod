module example.com/road

go 1.22
