// Package gorm stands in for gorm.io/gorm v1.31.2, so that the module
// builds offline: modelwarden reads only the models' syntax and the
// version the module builds with (vendor/modules.txt, go.mod).
package gorm

type Model struct {
	ID uint `gorm:"primarykey"`
}

type DB struct{}

func (db *DB) AutoMigrate(dst ...interface{}) error { return nil }
