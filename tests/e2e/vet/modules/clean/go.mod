module example.com/vetclean

go 1.22
