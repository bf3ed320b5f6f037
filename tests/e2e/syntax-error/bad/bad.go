package bad

type Broken struct {
	Id uint
	Name string `gorm:"not null"`
