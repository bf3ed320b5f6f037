// Models that gorm.io/gorm v1.25.5 cannot parse and v1.31.2 can: this
// module builds with v1.25.5, so both are findings.
package models

import "gorm.io/gorm"

type Shop struct {
	gorm.Model
	Baskets []Basket
}

// Only from v1.31.1 does foreignKey match BasketID spelled BasketId.
type Basket struct {
	ID     uint
	ShopID uint
	Items  []Item `gorm:"foreignKey:BasketId"`
}

type Item struct {
	ID       uint
	BasketID uint
}

// Only from v1.25.6 do polymorphicType and polymorphicId make a relation
// polymorphic.
type Toy struct {
	ID   uint
	Kind string
	Ref  uint
}

type Shelf struct {
	ID   uint
	Toys []Toy `gorm:"polymorphicType:Kind;polymorphicId:Ref"`
}
