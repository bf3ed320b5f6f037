package functions

import "gorm.io/gorm"

// The package's Owner is keyed by UUID; the Owner that migrate declares,
// which its Pet refers to, by ID.
type Owner struct {
	UUID string `gorm:"primaryKey"`
	Name string
}

// Account is handed to GORM; Response only embeds it, to add a field the
// API shows: it is no model, and its Tags are nobody's column.
type Account struct {
	ID   uint
	Tags []string `gorm:"serializer:json"`
}

type Response struct {
	Account
	Tags []string
}

// Draft has no gorm tag and no base: only the code says it is a model.
type Draft struct {
	ID    uint
	Notes []string // want "field Notes of model Draft has type \\[\\]string"
}

func save(db *gorm.DB, a *Account) error {
	return db.Create(a).Error
}

func drafts(db *gorm.DB) []Draft {
	var found []Draft
	db.Where("notes <> ''").Find(&found)
	return found
}

func migrate(db *gorm.DB) error {
	type Owner struct {
		ID   uint
		Name string
	}
	type Pet struct {
		ID      uint
		OwnerID uint
		Owner   Owner
	}
	type Toy struct {
		ID    uint
		Parts []string // want "field Parts of model Toy has type \\[\\]string"
	}
	return db.AutoMigrate(&Pet{}, &Toy{})
}

func visits(db *gorm.DB) {
	type Visit struct {
		ID   uint
		Pets []string // want "field Pets of model Visit has type \\[\\]string"
	}
	_ = gorm.G[Visit](db)
}
