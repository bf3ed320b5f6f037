package models

// User belongs to a company, has one profile and many orders, and speaks
// languages.
type User struct {
	Base
	Name      string `gorm:"size:100;not null"`
	Email     string `gorm:"uniqueIndex,size:191"` // mistake: ',' where GORM splits at ';'
	CompanyID uint
	Company   Company
	Profile   *Profile
	Orders    []Order    `gorm:"constraint:OnDelete:SET NULL"` // mistake: Order.UserID cannot hold NULL
	Languages []Language `gorm:"many2many:user_languages"`
}

// Company has many users through User.CompanyID.
type Company struct {
	Base
	Name  string `gorm:"size:120;uniqueIndex"`
	Users []User
}

// Profile belongs to one user.
type Profile struct {
	Base
	UserID uint
	Bio    *string `gorm:"not null"` // mistake: a pointer can be nil, yet "not null"
}

// Language is shared by many users through user_languages.
type Language struct {
	Code  string `gorm:"primaryKey;size:8"`
	Name  string
	Users []User `gorm:"many2many:user_languages"`
}
