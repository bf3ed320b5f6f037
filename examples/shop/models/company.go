package models

// Company has many users (the back-reference of User.Company).
type Company struct {
	Id    uint
	Name  string
	Users []User
}
