package legacy

type Old struct {
	Name *string `gorm:"not null"`
}
