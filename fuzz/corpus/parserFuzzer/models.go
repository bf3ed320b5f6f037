package models

import "time"

// User is a model.
type User struct {
	Id        uint   `gorm:"primaryKey"` // the key
	Name      string `json:"name" gorm:"size:255;not null"`
	CompanyId *uint
	Company   Company
	Languages []Language `gorm:"many2many:user_languages;constraint:OnDelete:CASCADE"`
	CreatedAt time.Time
	*Embedded
	pkg.Other "interpreted \"tag\""
}

type Company struct{ Id uint; Users []User; Name string }
