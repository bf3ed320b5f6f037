package models

type User struct {
	Id uint
	//modelwarden:ignore GormNullSafety filled by a trigger
	Email *string `gorm:"not null"`
	Phone *string `gorm:"not null"`
}

type Shop struct {
	Id   uint
	Name *string `gorm:"not null"` //modelwarden:ignore GormNullSafty typo
}
