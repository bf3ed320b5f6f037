package models

// Order belongs to the user who placed it and has many shipments.
type Order struct {
	Id        uint
	UserId    uint
	User      User
	Note      string `gorm:"null"` // mistake: nullable column, but no pointer
	Shipments []Shipment
}

// Shipment refers to its order, but the key field OrderId is missing.
type Shipment struct {
	Id      uint
	Order   Order
	Carrier string
}
