// Package models declares the tables; Save hands User to GORM here, and
// main migrates Audit, which this package cannot see.
package models

import "gorm.io/gorm"

type User struct {
	ID     uint
	Email  *string `gorm:"not null"`
	Labels []string
}

// UserResponse only embeds a model that the code hands to GORM.
type UserResponse struct {
	User
	Roles []string
}

// Audit is migrated by main only.
type Audit struct {
	ID    uint
	Lines []string
}

func Save(db *gorm.DB, u *User) error {
	return db.Create(u).Error
}
