// Package models holds the shop's models; their base, the models they
// relate to and their column types live in the other packages.
package models

import (
	"example.com/xpkg/billing"
	"example.com/xpkg/common"
	"example.com/xpkg/types"

	"gorm.io/gorm"
)

// Order is correct.
type Order struct {
	common.Base
	Status   types.Status `gorm:"size:16;not null"`
	Invoices []billing.Invoice
}

// Return gets every cross-package mistake: a column type GORM cannot map,
// a has-many whose key is missing in the other package's model, one whose
// key has the wrong type there, and a relation to a model without a key.
type Return struct {
	common.Base
	Tags     types.Tags
	Invoices []billing.Invoice
	Refunds  []billing.Refund `gorm:"foreignKey:OrderID"`
	Ledgers  []billing.Ledger
	Code     types.Code `gorm:"size:4,index"`
}

func Migrate(db *gorm.DB) error {
	return db.AutoMigrate(&Order{}, &Return{})
}
