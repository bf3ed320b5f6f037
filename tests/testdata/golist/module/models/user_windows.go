package models

// Excluded on this system by its file name.
var windowsOnly = 1
