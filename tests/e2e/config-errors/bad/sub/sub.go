// Package sub is governed by its parent's broken file too.
package sub

type Sub struct {
	Id   uint
	Name *string `gorm:"not null"`
}
