// An external test package: go vet maps its import of models to the test
// variant "example.com/vetmulti/models [example.com/vetmulti/models.test]".
package models_test

import "example.com/vetmulti/models"

type Draft struct {
	Id      uint
	Invoice models.Invoice
	Label   string `gorm:"null"`
}
