package legacy

// Not excluded: "**/*_mock.go" is the module file's, and this directory has
// a file of its own.
type LegacyMock struct {
	Id   uint
	Name *string `gorm:"not null"`
}
