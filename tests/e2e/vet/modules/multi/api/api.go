package api

import (
	b "example.com/vetmulti/base"
	"example.com/vetmulti/models"
)

type Request struct {
	Id      uint
	Invoice models.Invoice
	Total   b.Money
	Note    *string `gorm:"not null"`
}
