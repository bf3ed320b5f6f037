// Package common holds what every model embeds.
package common

import "time"

// Base gives a model its uint key and time stamps.
type Base struct {
	ID        uint `gorm:"primaryKey"`
	CreatedAt time.Time
	UpdatedAt time.Time
}

// Audited embeds Base one level further down. Its tag's mistake is this
// package's: reported here, not through the models that embed it.
type Audited struct {
	Base
	CreatedBy string `gorm:"index,size:64"`
}
