module example.com/configerrors

go 1.22
