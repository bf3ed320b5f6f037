package models

type User struct {
	Id        uint
	Name      string
	CompanyId uint
	Company   Company
}

type Company struct {
	Id    uint
	Users []User
	Name  string
}
