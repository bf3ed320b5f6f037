package main

import (
	"example.com/bodies/models"
	"gorm.io/gorm"
)

type Setting struct {
	Key   string
	Value []string
}

func main() {
	var db gorm.DB
	type Setting struct {
		Key    string `gorm:"primaryKey"`
		Values []string
	}
	type Job struct {
		ID         uint
		Setting    Setting
		SettingKey string
	}
	_ = db.AutoMigrate(&Job{}, &models.Audit{})
	var jobs []Job
	db.Find(&jobs)
}
