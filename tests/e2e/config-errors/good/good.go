// Package good has no configuration file: it is analysed as usual.
package good

type Good struct {
	Id   uint
	Name *string `gorm:"not null"`
}
