package spaced

type User struct {
	ID uint
	// modelwarden:ignore GormNullSafety the column allows NULL in production
	Nick *string `gorm:"not null"`
	//modelwarden:ignore GormNullSafety the column allows NULL in production
	Bio *string `gorm:"not null"`
}
