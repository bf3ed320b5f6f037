module example.com/vetconfigured

go 1.22
