/*
 * Reads a 2 × 8 sprite region of charwalk.pcx and loads it into video memory at word 0x5000.
 */
#incspr(bonk,"charwalk.pcx",0,0,2,8)
void main() {
	sgx_load_vram(0x5000,bonk,0x400);
	load_sprites(0x4000, ship, 2);
}
