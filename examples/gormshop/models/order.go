package models

// Order belongs to the user who placed it and has many items.
type Order struct {
	Base
	UserID uint
	User   User
	Total  float64           `gorm:"type:decimal(10,2);not null"`
	Items  []OrderItem       `gorm:"constraint:OnDelete:CASCADE"`
	Meta   map[string]string `gorm:"serializer:json"`
	Notes  []string          // mistake: neither a column nor a relation
}

// OrderItem is one line of an order.
type OrderItem struct {
	Base
	OrderID uint
	SKU     string `gorm:"size:64;index:idx_item_sku,sort:desc"`
	Qty     int    `gorm:"default:1"`
}
