// Package packages: models whose bases, related models and column types
// live in the packages below it, imported as a real application imports
// its own packages.
package packages

import (
	"oracle/packages/billing"
	"oracle/packages/common"
	"oracle/packages/types"

	"gorm.io/gorm"
)

// Order is sound: a base, related models and column types of other
// packages.
type Order struct {
	common.Base
	Status   types.Status `gorm:"size:16"`
	Labels   types.CSV
	Kind     types.Kind
	Invoices []billing.Invoice
	Refunds  []billing.Refund
}

// Return has refunds that hold no ReturnID.
type Return struct {
	common.Base
	Refunds []billing.Refund // want "GORM finds no foreign key ReturnID in Refund"
}

// Shipment belongs to an invoice of package billing.
type Shipment struct {
	ID        uint
	InvoiceID uint
	Invoice   billing.Invoice
}

// Tagged holds a list of another package that GORM cannot store.
type Tagged struct {
	ID   uint
	Tags types.Tags // want "types.Tags, which GORM maps neither to a column nor to a relation"
}

// Journal has many ledgers, which have no key, and a base without one.
type Journal struct {
	common.Stamps
	Ledgers []billing.Ledger // want "Journal has no primary key"
}

// Migrate hands the models to GORM, which makes them models: only Order
// has a gorm tag of its own.
func Migrate(db *gorm.DB) error {
	return db.AutoMigrate(&Order{}, &Return{}, &Shipment{}, &Tagged{}, &Journal{})
}
