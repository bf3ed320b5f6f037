package models

type M struct {
	Id   uint
	Name *string `gorm:"not null"`
}
