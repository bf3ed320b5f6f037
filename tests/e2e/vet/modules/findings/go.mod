module example.com/vetfindings

go 1.22
