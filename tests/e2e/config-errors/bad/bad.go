package bad

type Bad struct {
	Id   uint
	Name *string `gorm:"not null"`
}
