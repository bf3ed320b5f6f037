// Package models has one null-safety mistake (User.Nickname) and one
// relations mistake (User lacks CompanyId) that is reported at positions
// before it: go vet still lists the null-safety finding first.
package models

type Company struct {
	Id    uint
	Name  string
	Users []User
}

type User struct {
	Id       uint
	Nickname string `gorm:"null"`
	Company  Company
}
