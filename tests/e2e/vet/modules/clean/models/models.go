// Package models is sound: a one-to-many relation with its keys, nullable
// columns held in pointers.
package models

type Company struct {
	Id    uint
	Name  string
	Users []User
}

type User struct {
	Id        uint
	Nickname  *string `gorm:"null"`
	Email     string  `gorm:"not null"`
	CompanyId uint
	Company   Company
}
