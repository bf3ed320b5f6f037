package models

// In the test variant the package gains this model.
type Refund struct {
	Id     uint
	Reason *string `gorm:"not null"`
}
