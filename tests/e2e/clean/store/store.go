// Package store has tagged models that agree with their tags.
package store

import "time"

type Product struct {
	Id          uint
	Name        string  `gorm:"size:200;not null"`
	Description *string `gorm:"null"`
	Price       int64
	CreatedAt   time.Time
}
