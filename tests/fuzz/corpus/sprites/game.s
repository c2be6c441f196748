bonk:	.incspr "charwalk.pcx",0,0,2,8
	vload $5000,bonk,#$400
