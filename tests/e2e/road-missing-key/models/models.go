package models

type User struct {
	Id      uint
	Name    string
	Company Company
}

type Company struct {
	Id    uint
	Users []User
	Name  string
}
