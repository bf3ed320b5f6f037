package broken

type Broken struct {
	Id   uint
	Name *string `gorm:"not null"`
}
