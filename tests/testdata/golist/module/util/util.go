package util

const Version = "1"
