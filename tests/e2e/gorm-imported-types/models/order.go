// Package models holds the shop's models; their base, the models they
// relate to and their column types live in other packages.
package models

import (
	"example.com/shop/billing"
	c "example.com/shop/common"
	"example.com/shop/types"
)

// Order is correct: its relations' keys match its key, and its columns
// are types GORM can store.
type Order struct {
	c.Base
	Status   types.Status `gorm:"size:16;not null"`
	Labels   types.CSV
	Invoices []billing.Invoice
}

// Return has a column GORM cannot map, and refunds that have no key
// ReturnID to refer to it by.
type Return struct {
	c.Audited
	CustomerID string
	Tags       types.Tags
	Refunds    []billing.Refund
}

// Shipment's refunds refer to it by OrderID, which billing.Refund declares
// as a string while the shipment's key is a uint: billing's own run never
// meets this relation, so the finding is here.
type Shipment struct {
	c.Base
	Refunds []billing.Refund `gorm:"foreignKey:OrderID"`
}
