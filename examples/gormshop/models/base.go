// Package models holds the shop's database models, written for GORM v2.
// They follow GORM's conventions (ID primary keys, CompanyID foreign keys,
// embedded base structs) and need no GORM import to be checked.
package models

import "time"

// Base is embedded in every model: GORM merges its fields into the model.
type Base struct {
	ID        uint `gorm:"primaryKey"`
	CreatedAt time.Time
	UpdatedAt time.Time
	DeletedAt *time.Time `gorm:"index"`
}
