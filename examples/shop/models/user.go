// Package models holds the shop's database models. The struct tags follow
// GORM's conventions; the package needs no GORM import to be checked.
package models

import "time"

// User is a customer account. It belongs to a company and speaks languages.
type User struct {
	Id        uint
	Name      string  `gorm:"size:100;not null"`
	Email     *string `gorm:"uniqueIndex;not null"` // mistake: a pointer, yet "not null"
	CompanyId uint
	Company   Company
	Languages []Language `gorm:"many2many:user_languages"`
	Orders    []Order
	CreatedAt time.Time
}
