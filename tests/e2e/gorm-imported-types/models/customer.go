package models

import "example.com/shop/common"

// Customer has many returns; their key CustomerID is a string, while the
// customer's key, ID of common.Base, is a uint.
type Customer struct {
	common.Base
	Name    string
	Returns []Return
}
