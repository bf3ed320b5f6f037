// Package billing holds models that the shop's models relate to.
package billing

import "example.com/shop/common"

// Invoice belongs to an order of package models by OrderID, which must
// match the order's key from common.Base.
type Invoice struct {
	common.Base
	OrderID uint
	Total   int64
}

// Refund has a key of the wrong type for the order it refers to.
type Refund struct {
	common.Base
	OrderID string
	Amount  int64
}
