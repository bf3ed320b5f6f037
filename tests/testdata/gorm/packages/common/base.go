// Package common holds the bases that the models of package packages
// embed.
package common

import "time"

// Base gives a model its key and time stamps.
type Base struct {
	ID        uint `gorm:"primaryKey"`
	CreatedAt time.Time
	UpdatedAt time.Time
}

// Stamps gives time stamps and no key.
type Stamps struct {
	CreatedAt time.Time
}
