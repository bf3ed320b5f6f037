package models

type Account struct {
	Id    uint
	Email *string `gorm:"not null"`
}
