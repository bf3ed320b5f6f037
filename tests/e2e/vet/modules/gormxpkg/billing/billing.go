// Package billing holds models that the shop's models relate to, and one
// that relates on to a third package.
package billing

import (
	"example.com/xpkg/common"
	"example.com/xpkg/types"
)

// Invoice refers to an order of package models by OrderID.
type Invoice struct {
	common.Base
	OrderID uint
	Status  types.Status `gorm:"size:16"`
}

// Refund's key for the order is a string, while the order's key is a uint.
type Refund struct {
	common.Base
	OrderID string
}

// Ledger has no key of its own.
type Ledger struct {
	common.Keyless
	Total int64
}
