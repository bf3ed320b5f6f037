package worse

type Worse struct {
	Id   uint
	Name *string `gorm:"not null"`
}
