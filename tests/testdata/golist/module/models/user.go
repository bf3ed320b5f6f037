// Package models holds the shop's tables.
package models

import "example.com/shop/util"

type User struct {
	Id   uint
	Name string `gorm:"not null"`
}

var _ = util.Version
