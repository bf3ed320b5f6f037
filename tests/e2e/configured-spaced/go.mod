module example.com/spaced

go 1.22
