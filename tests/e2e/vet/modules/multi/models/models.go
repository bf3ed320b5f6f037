package models

import "example.com/vetmulti/base"

type Invoice struct {
	Id     uint
	Amount base.Money
	Memo   string `gorm:"null"`
}
