// Package billing holds models that the models of package packages relate
// to, and that relate on to package common.
package billing

import "oracle/packages/common"

// Invoice belongs to an order by OrderID.
type Invoice struct {
	common.Base
	OrderID uint
	Total   int64
}

// Refund refers to an order by OrderID too.
type Refund struct {
	common.Base
	OrderID uint
	Amount  int64
}

// Ledger has no key.
type Ledger struct {
	common.Stamps
	Note string
}
