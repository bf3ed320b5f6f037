module example.com/vetsyntax

go 1.22
